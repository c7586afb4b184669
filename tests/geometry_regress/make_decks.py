#!/usr/bin/env python3
"""Writes the tracking regression decks of this folder: three geometries of 100 regions (a
10 x 10 grid of box columns, 100 nested spheres, 100 slabs) and a lattice of 8 x 8 cells, each
crossed by straight muon tracks in vacuum from a flood source, with every trajectory dumped.
Run it from this folder; the decks it writes are committed beside it."""


def card(name, *fields, sdum=""):
    out = f"{name:<10}"
    for f in fields:
        out += f"{f:>10}"
    out += " " * (10 * (6 - len(fields)))
    return out + sdum


def deck(title, geo_title, bodies, regions, extra_geo, assign, flood, centre=(0.0, 0.0, 0.0),
         rot=(), histories=300):
    lines = ["TITLE", title,
             card("BEAM", "-1.0", sdum="MUON+"),
             card("BEAMPOS", *[f"{c:.1f}" for c in centre]),
             card("BEAMPOS", f"{flood:.1f}", sdum="FLOOD")]
    lines += rot
    lines += [card("GEOBEGIN", sdum="COMBNAME"), f"    0    0          {geo_title}"]
    lines += bodies + ["END"] + regions + ["END"] + extra_geo + ["GEOEND"]
    lines += assign
    lines += [card("USERDUMP", "100.0", "49.0", "4.0", sdum="tracks"),
              card("START", f"{histories:.1f}"), "STOP"]
    return "\n".join(lines) + "\n"


def grid():
    bodies = ["RPP BLK -1000.0 1000.0 -1000.0 1000.0 -1000.0 1000.0",
              "RPP WORLD -80.0 80.0 -80.0 80.0 -80.0 80.0",
              "RPP GRID -50.0 50.0 -50.0 50.0 -50.0 50.0"]
    regions = ["BLKHOLE 5 +BLK -WORLD", "AIR 5 +WORLD -GRID"]
    for i in range(10):
        for j in range(10):
            x, y = -50 + 10 * i, -50 + 10 * j
            bodies.append(f"RPP B{i}{j} {x:.1f} {x + 10:.1f} {y:.1f} {y + 10:.1f} -50.0 50.0")
            regions.append(f"C{i}{j} 5 +B{i}{j}")
    assign = [card("ASSIGNMA", "BLCKHOLE", "BLKHOLE"), card("ASSIGNMA", "VACUUM", "AIR"),
              card("ASSIGNMA", "VACUUM", "C00", "C99")]
    return deck("A grid of 10 x 10 box columns crossed by straight muon tracks",
                "Ten by ten box columns", bodies, regions, [], assign, 70.0)


def spheres():
    bodies = ["RPP BLK -1000.0 1000.0 -1000.0 1000.0 -1000.0 1000.0"]
    regions = ["BLKHOLE 5 +BLK -S100"]
    for k in range(1, 101):
        bodies.append(f"SPH S{k:03d} 0.0 0.0 0.0 {k:.1f}")
        regions.append(f"R{k:03d} 5 +S{k:03d}" + (f" -S{k - 1:03d}" if k > 1 else ""))
    assign = [card("ASSIGNMA", "BLCKHOLE", "BLKHOLE"), card("ASSIGNMA", "VACUUM", "R001", "R100")]
    return deck("One hundred nested spheres crossed by straight muon tracks",
                "One hundred nested spheres", bodies, regions, [], assign, 99.5)


def slabs():
    bodies = ["RPP BLK -1000.0 1000.0 -1000.0 1000.0 -1000.0 1000.0",
              "RPP WORLD -80.0 80.0 -80.0 80.0 -80.0 80.0",
              "RPP STACK -50.0 50.0 -50.0 50.0 -50.0 50.0"]
    regions = ["BLKHOLE 5 +BLK -WORLD", "AIR 5 +WORLD -STACK"]
    for k in range(100):
        z = -50 + k
        bodies.append(f"RPP P{k:02d} -50.0 50.0 -50.0 50.0 {z:.1f} {z + 1:.1f}")
        regions.append(f"L{k:02d} 5 +P{k:02d}")
    assign = [card("ASSIGNMA", "BLCKHOLE", "BLKHOLE"), card("ASSIGNMA", "VACUUM", "AIR"),
              card("ASSIGNMA", "VACUUM", "L00", "L99")]
    return deck("One hundred slabs crossed by straight muon tracks", "One hundred slabs",
                bodies, regions, [], assign, 70.0)


def lattice():
    # Cells of 10 x 10 x 40 cm filling 60..140 in x and -40..40 in y; each is mapped onto the
    # prototype column at the origin, which holds a pin along z off its axis, by a shift of its
    # centre to the origin followed (in the odd rows) by a turn of 90 degrees about z.
    bodies = ["RPP BLK -1000.0 1000.0 -1000.0 1000.0 -1000.0 1000.0",
              "RPP WORLD 40.0 160.0 -60.0 60.0 -60.0 60.0",
              "RPP LATBOX 60.0 140.0 -40.0 40.0 -20.0 20.0",
              "RPP PROTO -5.0 5.0 -5.0 5.0 -20.0 20.0",
              "RCC PIN 1.0 0.5 -20.0 0.0 0.0 40.0 2.5"]
    regions = ["BLKHOLE 5 +BLK -WORLD -PROTO", "AIR 5 +WORLD -LATBOX",
               "PROTOM 5 +PROTO -PIN", "PINR 5 +PIN"]
    rot, cards = [], []
    n = 0
    for i in range(8):
        for j in range(8):
            n += 1
            x, y = 60 + 10 * i, -40 + 10 * j
            bodies.append(f"RPP K{n:02d} {x:.1f} {x + 10:.1f} {y:.1f} {y + 10:.1f} -20.0 20.0")
            regions.append(f"LC{n:02d} 5 +K{n:02d}")
            turn = "90.0" if j % 2 else "0.0"
            rot.append(card("ROT-DEFI", f"{300 + n}.", "0.0", turn, f"{-(x + 5.0):.1f}",
                            f"{-(y + 5.0):.1f}", "0.0", sdum=f"Tr{n:02d}"))
            cards.append(card("LATTICE", f"LC{n:02d}", sdum=f"Tr{n:02d}"))
    assign = [card("ASSIGNMA", "BLCKHOLE", "BLKHOLE"), card("ASSIGNMA", "VACUUM", "AIR"),
              card("ASSIGNMA", "VACUUM", "PROTOM"), card("ASSIGNMA", "VACUUM", "PINR"),
              card("ASSIGNMA", "VACUUM", "LC01", "LC64")]
    return deck("A lattice of 8 x 8 columns of one prototype crossed by straight muon tracks",
                "Eight by eight lattice cells", bodies, regions, cards, assign, 50.0,
                centre=(100.0, 0.0, 0.0), rot=rot)


for name, text in [("grid100", grid()), ("spheres100", spheres()), ("slabs100", slabs()),
                   ("lattice64", lattice())]:
    with open(f"{name}.inp", "w") as f:
        f.write(text)
