"""The neutron-library generator's guards and structure:

  - its modules import each other without a circle (every import of data/generators/
    neutron_library/*.py, at the top or inside a function, read from the source);
  - the generator refuses to run where numpy was imported before it with kernels of AVX-512 on
    (a library made so would differ in its last bits from one made on another processor), on a
    host that has them; and where it runs, a floating-point division by zero, overflow or invalid
    operation stops it.

usage: check_generator_guards.py <source dir>
"""
import ast
import os
import subprocess
import sys

SRC = sys.argv[1]
LIB = os.path.join(SRC, "data", "generators", "neutron_library")
FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL:", what)


# ---- the import graph among the generator's own modules
mods = {f[:-3] for f in os.listdir(LIB) if f.endswith(".py")}
graph = {}
for m in mods:
    tree = ast.parse(open(os.path.join(LIB, m + ".py")).read())
    deps = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            deps |= {a.name for a in node.names if a.name in mods}
        elif isinstance(node, ast.ImportFrom) and node.module in mods:
            deps.add(node.module)
    graph[m] = deps
check(graph.get("rmatrix", set()) >= {"channels"} and "resonance" not in graph.get("rmatrix", set()),
      "rmatrix takes its channel quantities from channels, not from resonance: %s" % graph.get("rmatrix"))


def circle(start):
    """A path back to start through the graph, or None."""
    stack = [(start, [start])]
    seen = set()
    while stack:
        m, path = stack.pop()
        for d in graph.get(m, ()):
            if d == start:
                return path + [d]
            if d not in seen:
                seen.add(d)
                stack.append((d, path + [d]))
    return None


for m in sorted(mods):
    c = circle(m)
    check(c is None, "import circle: %s" % " -> ".join(c or []))

# ---- the kernels and the floating-point errors, each in a fresh interpreter
run = lambda code: subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,  # noqa: E731
                                  env={k: v for k, v in os.environ.items() if k != "NPY_DISABLE_CPU_FEATURES"})
path = "import sys; sys.path.insert(0, %r); " % LIB
late = run(path + "import numpy; import generate; generate.require_fixed_kernels(); print('ran')")
host = run(path + "import generate; print(bool(generate._host_avx512()))").stdout.strip()
if host == "True":
    check(late.returncode != 0 and "imported before the generator" in late.stderr
          and "ran" not in late.stdout, "numpy imported first with AVX-512 kernels on: the generator "
          "ran (%r)" % late.stderr[-300:])
else:
    check(late.returncode == 0, "no AVX-512 on this host: the generator runs after numpy (%r)" % late.stderr[-300:])
for expr in ("numpy.float64(1.0) / numpy.zeros(1)", "numpy.exp(numpy.full(1, 1000.0))",
             "numpy.zeros(1) * numpy.full(1, numpy.inf)"):
    r = run(path + "import generate; import numpy; generate.require_fixed_kernels(); %s; print('ran')" % expr)
    check(r.returncode != 0 and "FloatingPointError" in r.stderr, "%s did not stop the generator" % expr)
print("generator guards: %d failed checks" % len(FAILS))
sys.exit(1 if FAILS else 0)
