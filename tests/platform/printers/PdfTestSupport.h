// Reading our PDF pages back with poppler's tools: page count and sizes (pdfinfo), words and
// their boxes (pdftotext -bbox) and the page as pixels (pdftoppm), plus a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace pdftest {

// Output of a shell command (stderr joined), and its exit status.
inline std::string Run(const std::string& Command, int* Status = nullptr) {
  std::string out;
  std::FILE* p = ::popen((Command + " 2>&1").c_str(), "r");
  // With no pipe the result is empty and Status keeps the value it had, so a caller that reads it
  // should set it first.
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = ::pclose(p);
  // pclose gives a wait status, not an exit code: a normal exit is unpacked to its code, and a
  // shell ended by a signal becomes -1.
  if (Status) *Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// Makes one shell word of S. A quote inside closes the quoted run, adds an escaped quote and opens
// a new run, so a'b becomes 'a'\''b'.
inline std::string Quote(const std::string& S) {
  std::string q = "'";
  for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct PageSize {
  double W = 0, H = 0;
};

struct PdfInfo {
  // Stays -1 when pdfinfo printed no page count, so a missing or broken file cannot pass for a
  // real count.
  int Pages = -1;
  std::vector<PageSize> Sizes;  // per page
  std::string Raw;
};

inline PdfInfo Info(const std::string& Path) {
  PdfInfo info;
  // The explicit page range makes pdfinfo print a numbered size line per page, which the size
  // pattern below relies on.
  info.Raw = Run("pdfinfo -f 1 -l 100000 " + Quote(Path));
  std::smatch m;
  if (std::regex_search(info.Raw, m, std::regex("Pages:\\s+(\\d+)"))) info.Pages = std::stoi(m[1]);
  std::regex size("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts");
  for (auto it = std::sregex_iterator(info.Raw.begin(), info.Raw.end(), size); it != std::sregex_iterator(); ++it)
    info.Sizes.push_back(PageSize{std::stod((*it)[1]), std::stod((*it)[2])});
  return info;
}

struct Word {
  std::string Text;
  double XMin, YMin, XMax, YMax;  // points, from the top-left of the page
  int Page;
};

// Walks the output from tag to tag and hands each word the number of page tags passed so far, so
// pages count from 1. Text stays as pdftotext wrote it, with entities such as &amp; not decoded.
inline std::vector<Word> Words(const std::string& Path) {
  std::string html = Run("pdftotext -bbox " + Quote(Path) + " -");
  std::vector<Word> words;
  int page = 0;
  std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  size_t at = 0;
  while (true) {
    size_t p = html.find("<page ", at), w = html.find("<word ", at);
    if (w == std::string::npos) break;
    // A page tag ahead of the next word is counted first; several in a row are pages without
    // words.
    if (p != std::string::npos && p < w) {
      ++page;
      at = p + 1;
      continue;
    }
    std::smatch m;
    // The 7 is the length of the closing tag, so the piece holds the whole element, as regex_match
    // needs.
    std::string rest = html.substr(w, html.find("</word>", w) + 7 - w);
    if (std::regex_match(rest, m, word))
      words.push_back(Word{m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), page});
    at = w + 1;
  }
  return words;
}

// One page as 0x00RRGGBB pixels at Dpi.
struct Raster {
  int W = 0, H = 0;
  std::vector<std::uint32_t> Px;
  // Rows run from the top, W pixels each. There is no range check, so test W and H before reading
  // pixels.
  std::uint32_t At(int X, int Y) const { return Px[size_t(Y) * size_t(W) + size_t(X)]; }
};

// Goes through a PPM file in the Scratch folder. If none was made or its header is not the
// expected one, the result is an empty Raster with W and H 0.
inline Raster Rasterize(const std::string& Path, int Page, int Dpi, const std::string& Scratch) {
  Raster r;
  std::string base = Scratch + "/page";
  Run("pdftoppm -r " + std::to_string(Dpi) + " -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
      " -singlefile " + Quote(Path) + " " + Quote(base));
  std::ifstream f(base + ".ppm", std::ios::binary);
  std::string magic;
  int maxv = 0;
  f >> magic >> r.W >> r.H >> maxv;
  // Exactly one whitespace byte parts the header from the pixels; left unread, it would shift
  // every colour by one byte.
  f.get();
  if (magic != "P6" || maxv != 255) return Raster{};
  std::vector<unsigned char> bytes(size_t(r.W) * size_t(r.H) * 3);
  f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  r.Px.resize(size_t(r.W) * size_t(r.H));
  for (size_t i = 0; i < r.Px.size(); ++i)
    r.Px[i] = (std::uint32_t(bytes[i * 3]) << 16) | (std::uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
  std::filesystem::remove(base + ".ppm");
  return r;
}

// A fresh folder per test, removed afterwards; readable by other users (a print server's
// helpers run as their own user).
class Scratch {
 public:
  // Works inside a running test, whose names go into the folder name. The process id keeps
  // parallel runs apart, and remove_all clears what an earlier process with the same id left.
  Scratch() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() /
            ("kvpdf_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~Scratch() { std::filesystem::remove_all(FPath); }
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }
  std::string Path() const { return FPath.string(); }

 private:
  std::filesystem::path FPath;
};

inline bool Exists(const std::string& Path) { return std::filesystem::exists(Path); }

}  // namespace pdftest
