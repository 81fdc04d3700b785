# Sourced by the set-up and test scripts from the checkout's root.
# The compiler cache is shared by every clone and build tree on the machine:
# paths inside the checkout are hashed relative to it, so a fresh clone
# elsewhere hits what an earlier one compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
