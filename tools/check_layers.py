#!/usr/bin/env python3
"""Checks the include rule of the rooms of src/ (docs/ARCHITECTURE.md, "Include rule").

Every folder of src/ is a room; the rooms stand in the order of LAYERS, from the bottom up.  A
file may include the headers of its own room and of the rooms below it.  An include of a room
higher up is an upward arrow: the ones that stay, each with its reason, are listed in ALLOWED;
any other one fails the check, and so does a room that LAYERS does not place.

usage: check_layers.py [ROOT] [--arrows]
  ROOT      the source tree (default: the parent of this script's folder)
  --arrows  also list every (room -> room) arrow with its number of include lines
Prints the number of distinct (room -> room) include arrows and how many of them run upward.
"""
import os
import re
import sys

# From the bottom up.  runtime/ holds the language-level services and includes nothing of the
# system; records/ includes only runtime/; numerics/ (with the random numbers, the process
# environment and the energy closure) only the two below it.  The particle tables and the
# nuclear data (with the heavy-ion identifiers) serve every model.  The user routines' headers
# are the hooks that every area calls.  The physics areas follow, each above the services it
# calls: the hadron-nucleus chain, the generators (a generator above the packages it calls:
# dpm above photohadron above stringfrag, qmd above oldstring, ions above both), then the
# card readers, the estimators and the transport loops that drive every model, the sources,
# and run/ (the driver) with main.cpp on top.
LAYERS = [
    "runtime", "records", "numerics", "particles", "nuclear", "user", "geometry", "decay",
    "dedx", "photonuclear", "hadronic", "cascade", "neutrino", "stringfrag", "photohadron",
    "dpm", "oldstring", "qmd", "ions", "input", "scoring", "optical", "transport",
    "lowneutron", "emshower", "source", "run", "main",
]

# Upward arrows that stay: (from, to) -> reason.
ALLOWED = {
    ("user", "geometry"):
        "the default user routines (lattices, normals, the user source) call the geometry "
        "services their callers give them",
    ("user", "scoring"):
        "the default user dump applies the scoring's Birks quenching",
    ("user", "optical"):
        "the default optical user routines return the material's optical properties",
    ("user", "source"):
        "the default user source starts isotope beams and the geomagnetic field of the sources",
    ("geometry", "input"):
        "the geometry readers read their cards with the deck reader's formats and preprocessor",
    ("dedx", "photonuclear"):
        "the stopping-power tables add the pair-production and bremsstrahlung losses of muons "
        "and hadrons",
    ("dedx", "input"):
        "the density-effect constants of the compounds the input knows by name",
    ("dedx", "transport"):
        "multiple scattering hands a step to the transport's single-scattering routine",
    ("dedx", "emshower"):
        "the shell data of the ionisation losses come from the shower's fluorescence tables",
    ("photonuclear", "hadronic"):
        "a photonuclear or electromagnetic-dissociation event is finished by the hadron-nucleus "
        "models of the interaction driver",
    ("hadronic", "cascade"):
        "the interaction driver eventv dispatches an event to the cascade driver tesmur",
    ("hadronic", "neutrino"):
        "the driver's set-up initialises the neutrino generator",
    ("hadronic", "ions"):
        "the interaction driver dispatches ion and neutrino requests to the nucleus-nucleus "
        "interface (precll, eventd, eveqmd, the Boltzmann master equation) and sets it up",
    ("cascade", "neutrino"):
        "capture at rest and the in-medium cross sections of leptons take the neutrino "
        "generator's lepton-nucleon cross sections",
    ("neutrino", "lowneutron"):
        "external neutrino events read their files with the low-energy neutron data helpers",
    ("photohadron", "dpm"):
        "the Born cross sections of the dual-parton-model generator's photon remove the "
        "anomalous component that generator treats itself (dt_sano)",
    ("oldstring", "qmd"):
        "the older string package is the QMD generator's own: its string ends become the "
        "generator's baryon resonances (bresdc, mlt810, getms4, getmas, cgks), and it fails "
        "through the generator's failure exit (errex) and draws the generator's random "
        "numbers (ranf); these routines work on the generator's resonance tables and records "
        "and the generator calls them itself, so they stay in qmd/",
    ("input", "scoring"):
        "the decay and assignment cards name estimators",
    ("scoring", "emshower"):
        "Birks quenching reads the shower's material data",
    ("scoring", "source"):
        "a radioactive product of the residual-nuclei scoring takes its age from the "
        "irradiation profile of the sources (rntirr)",
    ("optical", "transport"):
        "optical photons are stacked and tracked through fields with the transport's stack "
        "and field services",
    ("transport", "lowneutron"):
        "the transport loop hands neutrons below threshold to the low-energy neutron transport",
    ("transport", "emshower"):
        "the transport loop hands electrons and photons to the shower transport",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(rel):
    return rel.split("/")[0] if "/" in rel else "main"


def arrows(src):
    found = {}
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            here = room_of(rel)
            with open(path, errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    there = m.group(1).split("/")[0]
                    if there != here:
                        found.setdefault((here, there), []).append(rel + ": " + m.group(1))
    return found


def main(argv):
    root = next((a for a in argv[1:] if not a.startswith("--")),
                os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    src = os.path.join(root, "src")
    rank = {r: i for i, r in enumerate(LAYERS)}
    found = arrows(src)
    failed = False
    rooms = {r for pair in found for r in pair} | {
        d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    for r in sorted(rooms - set(rank)):
        print(f"room {r}/ is not placed in LAYERS of tools/check_layers.py")
        failed = True
    if failed:
        return 1
    upward = sorted((p for p in found if rank[p[1]] > rank[p[0]]),
                    key=lambda p: (rank[p[0]], rank[p[1]]))
    print(f"{len(found)} room-to-room include arrows, {len(upward)} upward "
          f"({sum(1 for p in upward if p in ALLOWED)} of them allowed)")
    if "--arrows" in argv:
        for p in sorted(found, key=lambda p: (rank[p[0]], rank[p[1]])):
            mark = " upward" if p in upward else ""
            print(f"  {p[0]} -> {p[1]}: {len(found[p])}{mark}")
    for p in upward:
        if p not in ALLOWED:
            failed = True
            print(f"upward include {p[0]}/ -> {p[1]}/ (not allowed):")
            for where in found[p]:
                print("   ", where)
    for p in sorted(set(ALLOWED) - set(upward)):
        print(f"note: allowed arrow {p[0]}/ -> {p[1]}/ is gone; remove it from ALLOWED")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
