#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# One list, used by both the run and the test commands.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsqlite3-dev sqlite3 libpq-dev libboost-dev libboost-context-dev
  libcpp-httplib-dev nlohmann-json3-dev libssl-dev libgoogle-perftools-dev
  libcairo2-dev libpango1.0-dev libjpeg-dev zlib1g-dev libxlsxwriter-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  postgresql postgresql-contrib
  poppler-utils unzip
)
# The test command only: chromium and node for playwright-core in the browser
# tests, the connection pooler in front of the PostgreSQL test cluster, lld to
# link the test programs and python3 for the check of units compiled alone.
TEST_PACKAGES=(chromium nodejs npm pgbouncer lld python3)

want=("${PACKAGES[@]}")
if [ "${1:-}" = "--test" ]; then want+=("${TEST_PACKAGES[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# node and npm may come from elsewhere than Debian; do not fight them.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
clean=(); for p in "${missing[@]}"; do [ -n "$p" ] && clean+=("$p"); done
if [ ${#clean[@]} -gt 0 ]; then
  echo "Installing: ${clean[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${clean[@]}"
fi
