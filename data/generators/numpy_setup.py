"""numpy as the data generators use it, imported before numpy itself.

* The same bytes on every x86-64 machine: numpy takes its double-precision exp, log, power and
  other kernels by the processor's features, and those of AVX-512 differ from the others in the
  last bit, which fits, refinements and sums turn into tables that differ from machine to
  machine.  The generators keep to the kernels of processors without AVX-512, chosen through
  the environment variable NPY_DISABLE_CPU_FEATURES, which numpy reads once, when it is first
  imported (worker processes inherit it).
* No NaN written unseen: any division by zero, overflow or invalid operation raises where it
  happens (np.errstate can still allow one where the code then handles the result).
"""
import os
import sys

if "numpy" in sys.modules:
    raise SystemExit("numpy_setup: numpy was imported before its kernels were chosen; import "
                     "numpy_setup first, or the generator's bytes depend on the processor")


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


if host_avx512():
    os.environ["NPY_DISABLE_CPU_FEATURES"] = " ".join(host_avx512())

import numpy as np  # noqa: E402

np.seterr(divide="raise", over="raise", invalid="raise")
