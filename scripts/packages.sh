# The Debian packages each command needs (sourced by ./run and ./test).
build_packages=(g++ cmake make pkg-config libpng-dev libsdl2-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps ffmpeg)
