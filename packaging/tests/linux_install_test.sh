#!/usr/bin/env bash
# k4t installed on Linux as a user installs it, from a build tree of its own
# in which only target k4t was built, as by scripts/run-examples.sh (the
# README's first command):
#   linux_install_test.sh MODE <source dir> <work dir> <version> <generator>
#   install_after_k4t   configures <work>/tree as run-examples.sh does, builds
#                       target k4t alone, runs `cmake --install` into
#                       <work>/prefix and checks every file that it installs
#   cmake_find_package  builds examples/cmake-project (find_package(K4T),
#                       k4t_convert()) against that prefix: the outputs are
#                       k4t's by hand, a build remakes what changed and no
#                       more, a failed conversion fails every build until it
#                       is mended; find_package's version rule
#   deb                 target deb in that tree: the package's fields and
#                       files; dpkg installs it into a scratch root, where k4t
#                       runs and the example project builds with the packaged
#                       CMake package; dpkg removes every file again
# The modes after the first take the tree and the prefix it leaves in <work>
# (ctest: fixture k4t_installed).  Exit status 77: skipped.
set -euo pipefail
mode=$1 source=$2 work=$3 version=$4 generator=$5
tree=$work/tree prefix=$work/prefix
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
finish() {
  [ "$failures" = 0 ] && echo "all checks passed"
  exit $((failures > 0))
}
# A step that the checks after it need: its log's end on failure.
step() {
  local what=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 || { fail "$what: $(tail -15 "$log")"; finish; }
}
# The regular files and links below a folder, one relative path a line.
files_below() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }

install_after_k4t() {
  rm -rf "$work"
  mkdir -p "$work"
  step "configure the tree as scripts/run-examples.sh does" "$work/configure.log" \
    cmake -S "$source" -B "$tree" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DK4T_BUILD_BENCH=OFF
  step "build target k4t" "$work/build.log" cmake --build "$tree" -j2 --target k4t
  step "cmake --install after building target k4t alone" "$work/install.log" \
    cmake --install "$tree" --prefix "$prefix"

  # Exactly these files, nothing of the tests or of GoogleTest.
  LC_ALL=C sort >"$work/expected" <<'END'
bin/k4t
lib/cmake/K4T/K4TConfig.cmake
lib/cmake/K4T/K4TConfigVersion.cmake
lib/cmake/K4T/K4TTargets-release.cmake
lib/cmake/K4T/K4TTargets.cmake
share/bash-completion/completions/k4t
share/man/man1/k4t.1
END
  files_below "$prefix" >"$work/installed"
  diff "$work/expected" "$work/installed" >"$work/files.diff" ||
    fail "installed files (< missing, > unexpected): $(grep '^[<>]' "$work/files.diff" | tr '\n' ' ')"

  local k4t=$prefix/bin/k4t
  [ -x "$k4t" ] || { fail "bin/k4t is not executable"; finish; }
  cmp -s "$k4t" "$tree/bin/k4t" || fail "bin/k4t is the k4t that the tree built"
  local shown
  shown=$("$k4t" --version 2>&1) || fail "k4t --version exits $?: $shown"
  grep -qF "$version" <<<"$shown" || fail "k4t --version names $version: $shown"
  local file mode_now
  for file in bin/k4t:755 share/man/man1/k4t.1:644 share/bash-completion/completions/k4t:644 \
              lib/cmake/K4T/K4TConfig.cmake:644; do
    mode_now=$(stat -c %a "$prefix/${file%:*}" 2>/dev/null || echo missing)
    [ "$mode_now" = "${file#*:}" ] || fail "${file%:*} has mode ${file#*:}, not $mode_now"
  done

  # The documents are the installed k4t's own, not those of an earlier build.
  "$k4t" --print-man-page >"$work/k4t.1"
  cmp -s "$work/k4t.1" "$prefix/share/man/man1/k4t.1" ||
    fail "share/man/man1/k4t.1 is what k4t --print-man-page prints"
  head -1 "$prefix/share/man/man1/k4t.1" | grep '^\.TH K4T 1 ' >/dev/null ||
    fail "k4t.1 begins with its .TH line: $(head -1 "$prefix/share/man/man1/k4t.1")"
  local completion=$prefix/share/bash-completion/completions/k4t
  "$k4t" --print-bash-completion >"$work/k4t.bash"
  cmp -s "$work/k4t.bash" "$completion" ||
    fail "the bash completion is what k4t --print-bash-completion prints"
  # bash-completion loads the file by the command's name when k4t is first
  # completed; the file must register a completion for k4t.
  bash -c 'source "$1" && complete -p k4t' _ "$completion" >"$work/complete.log" 2>&1 ||
    fail "sourcing the completion registers one for k4t: $(cat "$work/complete.log")"
  finish
}

# The conversions of examples/cmake-project: the command, and the input's
# path below examples/, which is the output's below the project's build.
conversions=(
  "prep legacy/zaehler.k4t"
  "prep legacy/ringpuffer.k4t"
  "numbered numbered/worked_example.k4t"
  "numbered numbered/nested_blocks.k4t"
)

# examples/ copied to <copy> (its inputs are touched and changed there),
# examples/cmake-project built from there against <prefix path> in <build>.
# The package found must be the one below <prefix path>.
build_example_project() {
  local copy=$1 build=$2 prefix_path=$3
  rm -rf "$copy" "$build"
  mkdir -p "$copy"
  cp -R "$source/examples/." "$copy/"
  step "configure examples/cmake-project with CMAKE_PREFIX_PATH=$prefix_path" "$build.configure.log" \
    cmake -S "$copy/cmake-project" -B "$build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix_path"
  local found
  found=$(sed -n 's/^K4T_DIR:PATH=//p' "$build/CMakeCache.txt")
  [ "$found" = "$prefix_path/lib/cmake/K4T" ] ||
    fail "find_package(K4T) takes $prefix_path/lib/cmake/K4T, not '$found'"
  step "build examples/cmake-project" "$build.build.log" cmake --build "$build"
}

# Every output of the example project is what <k4t> writes by hand.
check_outputs() {
  local k4t=$1 copy=$2 build=$3 conversion command path by_hand=$3.by-hand
  mkdir -p "$by_hand"
  for conversion in "${conversions[@]}"; do
    read -r command path <<<"$conversion"
    if [ ! -f "$build/$path" ]; then
      fail "the build writes $path"
      continue
    fi
    rm -f "$by_hand/out"
    "$k4t" "$command" "$copy/$path" "$by_hand/out" >/dev/null
    cmp -s "$by_hand/out" "$build/$path" || fail "$path is what k4t $command writes"
  done
}

# The outputs' inode numbers, one "path inode" a line: k4t writes an output
# to a new file and puts that in place, so an output that a build remade
# has a new number, however fine or coarse the clock.
output_inodes() {
  local build=$1 conversion command path
  for conversion in "${conversions[@]}"; do
    read -r command path <<<"$conversion"
    echo "$path $(stat -c %i "$build/$path")"
  done
}
# The outputs remade since <inodes> (output_inodes' list).
remade_since() {
  local before=$1 build=$2 path inode remade=""
  while read -r path inode; do
    [ "$(stat -c %i "$build/$path")" = "$inode" ] || remade+="$path "
  done <<<"$before"
  echo "${remade% }"
}
# Changes files as an edit would: once the clock has passed the second of
# the newest output, so that no build tool can take the file for older.
change() {
  local build=$1 newest
  shift
  newest=$(output_inodes "$build" | while read -r path _; do stat -c %Y "$build/$path"; done | sort -n | tail -1)
  while [ "$(date +%s)" -le "$newest" ]; do sleep 0.1; done
  touch "$@"
}

cmake_find_package() {
  local k4t=$prefix/bin/k4t scratch=$work/find-package
  [ -x "$k4t" ] || { fail "no k4t in $prefix (package.install_after_k4t installs it)"; finish; }
  local copy=$scratch/examples build=$scratch/build
  rm -rf "$scratch"
  mkdir -p "$scratch"
  build_example_project "$copy" "$build" "$prefix"
  check_outputs "$k4t" "$copy" "$build"

  local before remade all
  all=$(output_inodes "$build" | cut -d' ' -f1 | tr '\n' ' ')
  all=${all% }
  before=$(output_inodes "$build")
  step "build with nothing changed" "$scratch/unchanged.log" cmake --build "$build"
  remade=$(remade_since "$before" "$build")
  [ -z "$remade" ] || fail "a build with nothing changed remakes nothing, not $remade"

  change "$build" "$copy/numbered/worked_example.k4t"
  before=$(output_inodes "$build")
  step "build after numbered/worked_example.k4t changed" "$scratch/one.log" cmake --build "$build"
  remade=$(remade_since "$before" "$build")
  [ "$remade" = numbered/worked_example.k4t ] ||
    fail "after numbered/worked_example.k4t changed the build remakes it alone, not '$remade'"

  change "$build" "$k4t"
  before=$(output_inodes "$build")
  step "build after k4t changed" "$scratch/k4t.log" cmake --build "$build"
  remade=$(remade_since "$before" "$build")
  [ "$remade" = "$all" ] || fail "after k4t changed the build remakes every output, not '$remade'"
  check_outputs "$k4t" "$copy" "$build"

  # A file that does not translate fails the build, and the next one too.
  local broken=$copy/numbered/nested_blocks.k4t attempt
  cp "$broken" "$scratch/nested_blocks.k4t"
  printf 'x /*~A:1*/ y\n' >"$broken"
  change "$build" "$broken"
  for attempt in first second; do
    if cmake --build "$build" >"$scratch/broken-$attempt.log" 2>&1; then
      fail "the $attempt build after nested_blocks.k4t broke fails"
    fi
  done
  cp "$scratch/nested_blocks.k4t" "$broken"
  change "$build" "$broken"
  step "build after nested_blocks.k4t is mended" "$scratch/mended.log" cmake --build "$build"
  check_outputs "$k4t" "$copy" "$build"

  # OUTPUTS hands the project its outputs, here to install them.
  step "cmake --install examples/cmake-project" "$scratch/install.log" \
    cmake --install "$build" --prefix "$scratch/installed"
  files_below "$scratch/installed" | tr '\n' ' ' >"$scratch/installed.list"
  [ "$(cat "$scratch/installed.list")" = "share/k4t-example/nested_blocks.k4t share/k4t-example/worked_example.k4t " ] ||
    fail "the example project installs its numbered outputs: $(cat "$scratch/installed.list")"

  check_versions_and_mistakes "$scratch/versions"
  finish
}

# find_package(K4T <version>) takes any patch of the installed minor version,
# no other minor or major version; k4t_convert rejects what would go wrong.
check_versions_and_mistakes() {
  local scratch=$1 major minor patch
  IFS=. read -r major minor patch <<<"$version"
  mkdir -p "$scratch/project"
  cat >"$scratch/project/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.14)
project(k4t_versions LANGUAGES NONE)
find_package(K4T ${WANTED} QUIET)
if(K4T_FOUND)
  message(STATUS "found=TRUE version=${K4T_VERSION}")
else()
  message(STATUS "found=FALSE")
endif()
if(MISTAKE STREQUAL "same_name")
  k4t_convert(TARGET a SOURCES one/x.k4t two/x.k4t)
elseif(MISTAKE STREQUAL "foreign_target")
  add_custom_target(b)
  k4t_convert(TARGET b SOURCES x.k4t)
elseif(MISTAKE STREQUAL "own_output")
  k4t_convert(TARGET c SOURCES x.k4t DESTINATION ${CMAKE_CURRENT_SOURCE_DIR})
endif()
END
  local wanted expected
  for wanted in "$version:TRUE" "$major.$minor:TRUE" "$major.$minor.0:TRUE" \
                "$major.$((minor + 1)):FALSE" "$major.$((minor - 1)):FALSE" "$((major + 1)):FALSE"; do
    expected=${wanted#*:} wanted=${wanted%:*}
    rm -rf "$scratch/build"
    cmake -S "$scratch/project" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$prefix" \
      -DWANTED="$wanted" >"$scratch/log" 2>&1 || true
    grep -qw "found=$expected" "$scratch/log" ||
      fail "find_package(K4T $wanted) with $version installed: found=$expected, not $(grep -o 'found=[^ ]*' "$scratch/log")"
  done
  local mistake
  for mistake in "same_name:two sources would write" "foreign_target:was not made by k4t_convert" \
                 "own_output:would be its own output"; do
    rm -rf "$scratch/build"
    if cmake -S "$scratch/project" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$prefix" \
         -DWANTED="$version" -DMISTAKE="${mistake%%:*}" >"$scratch/log" 2>&1; then
      fail "k4t_convert rejects ${mistake%%:*}"
    elif ! tr '\n' ' ' <"$scratch/log" | tr -s ' ' | grep "${mistake#*:}" >/dev/null; then
      fail "k4t_convert on ${mistake%%:*} says '${mistake#*:}': $(grep -A4 'Error' "$scratch/log")"
    fi
  done
}

deb() {
  [ -f "$tree/CMakeCache.txt" ] || { fail "no tree in $tree (package.install_after_k4t makes it)"; finish; }
  local scratch=$work/deb arch
  rm -rf "$scratch" "$tree"/k4t_*.deb
  mkdir -p "$scratch"
  arch=$(dpkg --print-architecture)
  step "cmake --build <tree> --target deb" "$scratch/build.log" cmake --build "$tree" --target deb
  local deb=$tree/k4t_${version}_${arch}.deb
  [ -f "$deb" ] || { fail "target deb makes $deb: $(ls "$tree"/*.deb 2>&1)"; finish; }

  # The control fields.
  local field expected got
  for field in "Package:k4t" "Version:$version" "Architecture:$arch" "Section:devel" \
               "Priority:optional"; do
    expected=${field#*:}
    got=$(dpkg-deb -f "$deb" "${field%%:*}")
    [ "$got" = "$expected" ] || fail "${field%%:*}: $expected, not '$got'"
  done
  got=$(dpkg-deb -f "$deb" Maintainer)
  [[ $got =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is 'Name <address>', not '$got'"
  got=$(dpkg-deb -f "$deb" Description)
  [ "$(wc -l <<<"$got")" -ge 3 ] && grep -q 'marker format V7.5' <<<"$got" ||
    fail "Description has a summary and a long description: $got"
  # Dependencies as dpkg-shlibdeps finds them: none for a static k4t.
  got=$(dpkg-deb -f "$deb" Depends)
  if readelf -d "$tree/bin/k4t" 2>/dev/null | grep '(NEEDED)' >/dev/null; then
    grep -q 'libc6' <<<"$got" || fail "a dynamically linked k4t depends on libc6, not '$got'"
  else
    [ -z "$got" ] || fail "a static k4t depends on nothing, not '$got'"
  fi

  # The files, where the FHS puts them, root's, with the usual modes.
  dpkg-deb -c "$deb" >"$scratch/contents"
  awk '$1 !~ /^d/ { print $6 }' "$scratch/contents" | LC_ALL=C sort >"$scratch/files"
  LC_ALL=C sort >"$scratch/expected" <<'END'
./usr/bin/k4t
./usr/lib/cmake/K4T/K4TConfig.cmake
./usr/lib/cmake/K4T/K4TConfigVersion.cmake
./usr/lib/cmake/K4T/K4TTargets-release.cmake
./usr/lib/cmake/K4T/K4TTargets.cmake
./usr/share/bash-completion/completions/k4t
./usr/share/man/man1/k4t.1.gz
END
  diff "$scratch/expected" "$scratch/files" >"$scratch/files.diff" ||
    fail "the package's files (< missing, > unexpected): $(grep '^[<>]' "$scratch/files.diff" | tr '\n' ' ')"
  awk '$2 != "root/root" || $6 !~ /^\.\/usr\// { print }' "$scratch/contents" | grep -v ' \./$' \
    >"$scratch/odd" || true
  [ ! -s "$scratch/odd" ] || fail "every entry is root's and below /usr: $(head -3 "$scratch/odd")"
  awk '($1 ~ /^d/ && $1 != "drwxr-xr-x") || ($6 == "./usr/bin/k4t" && $1 != "-rwxr-xr-x") ||
       ($1 ~ /^-/ && $6 != "./usr/bin/k4t" && $1 != "-rw-r--r--") { print }' "$scratch/contents" \
    >"$scratch/modes"
  [ ! -s "$scratch/modes" ] || fail "modes 755 for k4t and the folders, 644 for the rest: $(head -3 "$scratch/modes")"
  dpkg-deb -x "$deb" "$scratch/unpacked"
  readelf -S "$scratch/unpacked/usr/bin/k4t" | grep -E '\.(symtab|debug_info)\b' >/dev/null &&
    fail "usr/bin/k4t is stripped"
  cmp -s <(gzip -dc "$scratch/unpacked/usr/share/man/man1/k4t.1.gz") "$tree/share/man/man1/k4t.1" ||
    fail "k4t.1.gz holds the tree's k4t.1"
  # gzip -n: no file name, no time stamp in the header (as Debian's are).
  [ "$(od -An -tu1 -j3 -N5 "$scratch/unpacked/usr/share/man/man1/k4t.1.gz" | tr -s ' ')" = " 0 0 0 0 0" ] ||
    fail "k4t.1.gz carries no name or time stamp"

  # dpkg in a root of its own: its database as on a fresh system, its log
  # there too, not the user's dpkg settings.  A scratch root records no
  # libc6, so a dependency on it is not held against the package.
  local root=$scratch/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  : >"$root/var/lib/dpkg/status"
  : >"$root/var/lib/dpkg/available"
  scratch_dpkg() {
    HOME=$scratch dpkg --root="$root" --log="$scratch/dpkg.log" --force-not-root "$@"
  }
  if ! scratch_dpkg --force-depends -i "$deb" >"$scratch/install.log" 2>&1; then
    if [ "$(id -u)" != 0 ]; then
      echo "skipped: dpkg could not install into a scratch root as $(id -un): $(tail -3 "$scratch/install.log")"
      exit 77
    fi
    fail "dpkg -i: $(tail -5 "$scratch/install.log")"
    finish
  fi
  scratch_dpkg -s k4t 2>/dev/null | grep -x 'Status: install ok installed' >/dev/null ||
    fail "dpkg records k4t as installed: $(scratch_dpkg -s k4t 2>&1 | grep Status)"
  scratch_dpkg -L k4t | while read -r entry; do [ -d "$root$entry" ] || echo ".$entry"; done |
    LC_ALL=C sort >"$scratch/listed"
  diff -q "$scratch/expected" "$scratch/listed" >/dev/null ||
    fail "dpkg -L lists the package's files: $(diff "$scratch/expected" "$scratch/listed" | grep '^[<>]' | tr '\n' ' ')"
  local k4t=$root/usr/bin/k4t
  got=$("$k4t" --version 2>&1) || fail "the installed k4t --version exits $?: $got"
  grep -qF "$version" <<<"$got" || fail "the installed k4t --version names $version: $got"
  "$k4t" numbered "$source/examples/numbered/worked_example.k4t" "$scratch/installed.out" &&
    "$tree/bin/k4t" numbered "$source/examples/numbered/worked_example.k4t" "$scratch/tree.out" &&
    cmp -s "$scratch/installed.out" "$scratch/tree.out" ||
    fail "the installed k4t converts worked_example.k4t as the tree's does"
  # The packaged CMake package finds the k4t beside it.
  build_example_project "$scratch/examples" "$scratch/project" "$root/usr"
  check_outputs "$k4t" "$scratch/examples" "$scratch/project"

  scratch_dpkg -r k4t >"$scratch/remove.log" 2>&1 || fail "dpkg -r k4t: $(tail -5 "$scratch/remove.log")"
  find "$root" -mindepth 1 -path "$root/var" -prune -o -print >"$scratch/left"
  [ ! -s "$scratch/left" ] || fail "dpkg -r k4t removes every file and folder: $(head -5 "$scratch/left" | tr '\n' ' ')"
  scratch_dpkg -s k4t 2>/dev/null | grep 'Status: install ok installed' >/dev/null &&
    fail "dpkg no longer records k4t as installed"
  finish
}

case $mode in
  install_after_k4t) install_after_k4t ;;
  cmake_find_package) cmake_find_package ;;
  deb) deb ;;
  *) echo "FAILED: unknown mode $mode"; exit 2 ;;
esac
