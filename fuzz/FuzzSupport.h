// What the fuzz targets share: a toolkit set up once on the offscreen
// platform, with the memory rule at 2 GB of physical memory (an image may
// need 512 MB; run with -malloc_limit_mb=1024 so that a decode beyond it is
// a finding), and a watch on every file opened while the toolkit decodes.
//
// Build and run (one process each, at low priority):
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DORVANE_FUZZ=ON \
//     -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_drawing fuzz_icon fuzz_tga fuzz_tiff fuzz_seeds
//   build-fuzz/fuzz/fuzz_seeds seeds
//   nice build-fuzz/fuzz/fuzz_drawing -max_total_time=1200 -timeout=10 -rss_limit_mb=4096 \
//     -malloc_limit_mb=1024 -max_len=65536 corpus-drawing seeds/drawing
#ifndef ORVANE_FUZZSUPPORT_H
#define ORVANE_FUZZSUPPORT_H

#include "formats/ToolkitImageReader.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Sets up the toolkit once and loads its readers, before any watch.
void init();

// Decodes `bytes` as the program does (our checks, then the toolkit's parse
// of what they passed) and aborts when the toolkit opens a file meanwhile.
ToolkitImageReader::Result decode(const QByteArray& bytes, const QByteArray& format, QImage& out);

// Aborts with `what` as the finding.
[[noreturn]] void finding(const char* what);

}  // namespace fuzzsupport

#endif
