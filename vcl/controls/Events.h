/*
 * Defines the sender base class, the mouse event types and the callable signatures that controls
 * raise events through. The shift state is packed into one byte, one bit for each flag.
 */
#pragma once

#include <cstdint>
#include <functional>

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Each value is a bit position in TShiftState::bits_, so the byte has room for values up to 7.
enum class TShiftFlag : std::uint8_t {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble
};

// A set of modifier keys, held buttons and the double-click flag.
class TShiftState {
 public:
  TShiftState() = default;
  TShiftState(std::initializer_list<TShiftFlag> flags) {
    for (auto f : flags) *this << f;
  }
  // With ssShift and ssLeft set, bits_ is 9; shifting by 3 for ssLeft leaves 1, so the result is
  // true.
  bool Contains(TShiftFlag f) const { return (bits_ >> static_cast<unsigned>(f)) & 1u; }
  TShiftState& operator<<(TShiftFlag f) {
    bits_ = static_cast<std::uint8_t>(bits_ | (1u << static_cast<unsigned>(f)));
    return *this;
  }
  TShiftState& operator>>(TShiftFlag f) {
    bits_ = static_cast<std::uint8_t>(bits_ & ~(1u << static_cast<unsigned>(f)));
    return *this;
  }
  friend bool operator==(const TShiftState&, const TShiftState&) = default;

 private:
  std::uint8_t bits_ = 0;
};

// Handlers are plain callables; bind a form's method with std::bind_front(&TForm1::X, this).
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

}  // namespace vcl
