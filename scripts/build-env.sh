# Sourced by the set-up and test scripts from the checkout's root.
# The compiler cache is shared by every clone and build tree on the machine:
# paths inside the checkout are hashed relative to it, so a fresh clone
# elsewhere hits what an earlier one compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
# New build trees use Ninja where it is installed: it compiles a program's
# sources while the libraries it links are still being built, where make
# waits for each library first (a core left idle on a two-core machine).
# A tree made earlier keeps its own generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja > /dev/null; then
  export CMAKE_GENERATOR=Ninja
fi
# A stage's start and the time since the script began, for the CI log.
stage() {
  printf '== %s UTC, %d min %02d s in: %s\n' "$(date -u +%H:%M:%S)" $((SECONDS / 60)) $((SECONDS % 60)) "$*"
}
