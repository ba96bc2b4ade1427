#include "vcl/graphics/codecs/BmpRle.h"

#include <algorithm>

#include "vcl/graphics/codecs/BmpRows.h"

namespace vcl::codec::bmp {

namespace {

enum Escape : std::uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

class RlePlayer {
 public:
  RlePlayer(const DibHeader& header, const Pixel* lut, Surface& out, const std::stop_token& stop)
      : stop_(stop),
        band_(StopBandRows(header.width)),
        stopped_(stop.stop_requested()),
        lut_(lut),
        out_(out),
        width_(header.width),
        height_(header.height),
        topDown_(header.topDown),
        rle4_(header.encoding == Encoding::Rle4),
        blank_(header.rleGapsClear ? 0 : lut[0]) {
    SeekRow();
  }

  // Every pixel the data does not reach takes palette entry 0, unless the decode was stopped
  // (the picture is then refused, so nothing is spent on it).
  void Play(std::span<const std::uint8_t> data) {
    Commands(data);
    if (!stopped_) SkipTo(height_, 0);
  }
  bool Skipped() const { return skipped_; }

 private:
  void Commands(std::span<const std::uint8_t> data) {
    const std::uint8_t* p = data.data();
    const std::uint8_t* const end = p + data.size();
    while (end - p >= 2 && y_ < height_ && !stopped_) {
      const unsigned count = p[0];
      const unsigned value = p[1];
      p += 2;
      if (count != 0) {
        Run(count, value);
      } else if (value == kEndOfLine) {
        SkipTo(y_ + 1, 0);
        x_ = 0;
        Down(1);
      } else if (value == kEndOfBitmap) {
        return;
      } else if (value == kDelta) {
        if (end - p < 2) return;
        const int x = std::min(x_ + p[0], width_);
        SkipTo(y_ + p[1], x);
        x_ = x;
        Down(p[1]);
        p += 2;
      } else {
        // Absolute run: literal pixels, padded to a 16-bit boundary.
        const std::size_t bytes = rle4_ ? (value + 1) / 2 : value;
        const auto avail = static_cast<std::size_t>(end - p);
        Literal(p, std::min(value, static_cast<unsigned>(rle4_ ? 2 * avail : avail)));
        if (bytes > avail) return;
        p += bytes + (bytes & 1);
      }
    }
  }

  void Down(int rows) {
    y_ += rows;
    rowsUnchecked_ += rows;
    // A delta can jump up to 255 rows, hence a running count, not a test on y_.
    if (rowsUnchecked_ >= band_) {
      rowsUnchecked_ = 0;
      stopped_ = stop_.stop_requested();
    }
    SeekRow();
  }

  void SeekRow() {
    if (y_ < height_) row_ = RowAt(y_);
  }

  Pixel* RowAt(int y) { return out_.Row(topDown_ ? y : height_ - 1 - y); }

  // Runs start at the cursor and leave it after their last pixel, so the only pixels never
  // written are the ones the cursor jumps over (end of line, delta, the data's end): those
  // take entry 0 here (or stay clear), and every pixel is written once. The cursor itself does
  // not move.
  void SkipTo(int toY, int toX) {
    int y = y_;
    int x = x_;
    for (; y < toY && y < height_; ++y, x = 0) {
      Pixel* row = RowAt(y);
      skipped_ = skipped_ || x < width_;
      std::fill(row + x, row + width_, blank_);
    }
    if (y == toY && y < height_ && x < toX) {
      Pixel* row = RowAt(y);
      skipped_ = true;
      std::fill(row + x, row + toX, blank_);
    }
  }

  // At column 8 of 10, a run of 5 draws 2.
  int Room(unsigned count) const { return std::min(static_cast<int>(count), width_ - x_); }

  void Run(unsigned count, unsigned value) {
    const int n = Room(count);
    if (!rle4_) {
      std::fill_n(row_ + x_, n, lut_[value]);
    } else {
      // The high nibble comes first: 0x12 alternates entries 1, 2, 1.
      const Pixel pair[2] = {lut_[value >> 4], lut_[value & 15]};
      for (int i = 0; i < n; ++i) row_[x_ + i] = pair[i & 1];
    }
    x_ += n;
  }

  void Literal(const std::uint8_t* src, unsigned count) {
    const int n = Room(count);
    if (!rle4_) {
      Indexed8Row(src, row_ + x_, n, lut_);
    } else {
      for (int i = 0; i < n; ++i) row_[x_ + i] = lut_[(src[i / 2] >> (i & 1 ? 0 : 4)) & 15];
    }
    x_ += n;
  }

  const std::stop_token& stop_;
  int band_;
  int rowsUnchecked_ = 0;
  bool stopped_;
  const Pixel* lut_;
  Surface& out_;
  int width_;
  int height_;
  bool topDown_;
  bool rle4_;
  Pixel blank_;
  bool skipped_ = false;
  int x_ = 0;
  int y_ = 0;
  Pixel* row_ = nullptr;
};

}  // namespace

bool DecodeRle(const DibHeader& header, const Pixel* lut, std::span<const std::uint8_t> data,
               Surface& out, const std::stop_token& stop) {
  RlePlayer player(header, lut, out, stop);
  player.Play(data);
  return player.Skipped();
}

}  // namespace vcl::codec::bmp
