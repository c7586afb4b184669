"""numpy as the data generators use it: imported before numpy itself.

* The same bytes on every x86-64 machine: numpy takes its double-precision exp, log, power and
  other kernels by the processor's features, and those of AVX-512 differ from the others in the
  last bit, which fits, refinements and sums turn into tables that differ from machine to
  machine (group values by up to 1e-5).  The generators keep to the kernels of processors
  without AVX-512, chosen through the environment variable NPY_DISABLE_CPU_FEATURES, which numpy
  reads once, when it is first imported (worker processes inherit it).
* No NaN written unseen: require() turns numpy's floating-point warnings into errors, so that a
  division by zero, an overflow or an invalid operation (0 x inf, inf - inf, 0 / 0) stops the
  generator where it happens (np.errstate can still allow one where the code then handles the
  result).

A generator imports this module, then numpy, then calls require(its name).
"""
import os
import sys


def host_avx512():
    """The AVX-512 kernels of numpy this processor could run (numpy's names), from the flags of
    /proc/cpuinfo."""
    flags = set()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("flags"):
                    flags = set(line.split(":", 1)[1].split())
                    break
    except OSError:
        return []
    kernels = [("AVX512F", ("avx512f",)), ("AVX512CD", ("avx512cd",)),
               ("AVX512_SKX", ("avx512vl", "avx512bw", "avx512dq")), ("AVX512_CLX", ("avx512_vnni",)),
               ("AVX512_CNL", ("avx512ifma", "avx512vbmi")),
               ("AVX512_ICL", ("avx512_vbmi2", "avx512_bitalg", "avx512_vpopcntdq"))]
    return [k for k, need in kernels if all(n in flags for n in need)]


def kernels_on(kernels):
    """Those of the kernels that the numpy already loaded in this process runs."""
    feats = sys.modules["numpy"].core._multiarray_umath.__cpu_features__
    return [k for k in kernels if feats.get(k)]


# Where numpy was imported before this module it took its kernels then: require() refuses them.
LATE_NUMPY = "numpy" in sys.modules
if not LATE_NUMPY and host_avx512():
    os.environ["NPY_DISABLE_CPU_FEATURES"] = " ".join(host_avx512())


def require(who):
    """Stops (RuntimeError) where numpy runs kernels of AVX-512: `who`'s output would differ in
    its last bits from one made on a processor without them.  Then makes numpy's floating-point
    faults raise."""
    if "numpy" not in sys.modules:
        import numpy  # noqa: F401  (with the kernels chosen above)
    on = kernels_on(host_avx512()) if LATE_NUMPY else []
    if on:
        raise RuntimeError("%s: numpy was imported before the generator, with its AVX-512 kernels "
                           "(%s) on, so its output would differ in its last bits from one made on "
                           "a processor without them; import the generator (or set "
                           "NPY_DISABLE_CPU_FEATURES=\"%s\") before numpy"
                           % (who, " ".join(on), " ".join(host_avx512())))
    sys.modules["numpy"].seterr(divide="raise", over="raise", invalid="raise")
