#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any is missing. Safe to run again: with everything present it does nothing.
# Run by a user without sudo, it prints the command for root and exits 1.
# Usage: scripts/deps.sh [app|test|bench|lint|windows|web|web-build|fresh|ci]
set -euo pipefail

app_packages=(cmake make pkgconf g++ qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-qpa-plugins libgl-dev
              libxcb1-dev libdbus-1-dev fonts-liberation2 qt6-translations-l10n)
test_packages=(xvfb xauth dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi
               gir1.2-atspi-2.0 desktop-file-utils appstream dpkg-dev file strace x11-utils
               xdotool fonts-dejavu-core python3-xlib openbox weston qt6-wayland lintian
               diffoscope-minimal locales git orca speech-dispatcher)

# The format and static checks of scripts/lint.sh, and Python for the
# verdicts it keeps; the browser edition's files are checked with
# emscripten's headers.
lint_packages=(clang-format clang-tidy git emscripten node-acorn python3)

# The benchmarks' instruction counts come from callgrind.
bench_packages=(valgrind)

# scripts/fresh-debian.sh: what makes the fresh root, the clone put into it,
# the X server its window shows on and what drives that window from outside.
fresh_packages=(debootstrap git xvfb python3 python3-xlib)

# CI's compiler cache (.ci/run), kept in ~/.cache/ccache from one run to the next.
ci_packages=(ccache)

# The Windows build: the cross compiler, what fetches and builds Qt's source,
# the installer's maker, the Windows Installer package's (wixl, and libmsi
# through Python for what wixl cannot write, and YAML for the check of its
# winget manifests), the signing tool and what makes
# the tests' throwaway certificate, and Wine with an X server to test it on,
# the fonts the tests show and what drives and reads the window from outside;
# and what rebuilds the packages elsewhere and shows how two builds differ.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev
                  qt6-base-dev qt6-base-dev-tools nsis wixl msitools gir1.2-libmsi-1.0
                  python3-gi python3-yaml osslsigncode openssl unzip wine wine64 xvfb xclip
                  python3-xlib fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
                  qt6-l10n-tools diffoscope-minimal 7zip locales git)

# The browser edition's build: emscripten for the core (it brings Debian's
# Node.js, which runs the build's scripts), its JavaScript parser (acorn), and
# what draws the icons, zips the SCORM package and measures the page.
web_build_packages=(emscripten node-acorn gzip librsvg2-bin zip)
# Its tests: the browsers they drive (WebKit through its WebDriver server, on
# an X server with a window manager, and xdotool for the mouse buttons that
# server cannot press), what reads the printed page and unpacks the SCORM
# package, the window's fonts for its pictures, and Orca with its speech, for
# what a screen reader says of the page. Node and npm are the machine's own;
# npm brings the pinned test driver.
web_packages=("${web_build_packages[@]}" chromium firefox-esr webkit2gtk-driver xvfb xauth openbox xdotool
              poppler-utils fonts-liberation2 unzip orca speech-dispatcher at-spi2-core dbus)

wanted=("${app_packages[@]}")
case "${1:-app}" in
  app) ;;
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  lint) wanted+=("${lint_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  # npm comes with some builds of Node.js and is a package of its own in
  # Debian's: asked for only where the command is missing.
  web) wanted=("${web_packages[@]}")
       command -v npm >/dev/null 2>&1 || wanted+=(npm) ;;
  web-build) wanted=("${web_build_packages[@]}") ;;
  fresh) wanted=("${fresh_packages[@]}") ;;
  ci) wanted=("${ci_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [app|test|bench|lint|windows|web|web-build|fresh|ci]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "morvalen: this machine has no apt-get; install these packages (Debian 12 names) and run again:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

# Root installs directly, anyone else through sudo. Where sudo is missing (as
# when Debian was installed with a root password), say what root should run.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "morvalen: these Debian packages are missing: ${missing[*]}" >&2
    echo "morvalen: there is no sudo here; install them as root (su asks for root's password), then run the same command again:" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt at work (an automatic update, say) is waited for, not failed on.
wait_lock=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_lock[@]}" update -qq
# apt's notes go to standard error; on a minimal Debian one of them, that
# package configuration is delayed for want of apt-utils, comes with every
# install and means nothing here. Everything else apt says is passed on.
"${as_root[@]}" apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" \
  2> >(grep -v -F 'debconf: delaying package configuration, since apt-utils is not installed' >&2 || true)
