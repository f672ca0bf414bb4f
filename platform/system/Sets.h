// Small sets of an enumeration, the way the class library spells `csLoading in ComponentState`:
// `state.Contains(csLoading)`, `state << csLoading`, `state >> csLoading`, `a + b`, `a * b`, `a - b`.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vcl {

template <typename E>
class Set {
 public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> items) {
    for (E e : items) bits_ |= bit(e);
  }
  static constexpr Set FromBits(std::uint64_t b) {
    Set s;
    s.bits_ = b;
    return s;
  }
  constexpr std::uint64_t Bits() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ & bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr Set& operator<<(E e) {
    bits_ |= bit(e);
    return *this;
  }
  constexpr Set& operator>>(E e) {
    bits_ &= ~bit(e);
    return *this;
  }
  constexpr Set& Include(E e) { return *this << e; }
  constexpr Set& Exclude(E e) { return *this >> e; }
  friend constexpr Set operator+(Set a, Set b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr Set operator*(Set a, Set b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr Set operator-(Set a, Set b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr bool operator==(Set a, Set b) { return a.bits_ == b.bits_; }

 private:
  static constexpr std::uint64_t bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
  std::uint64_t bits_ = 0;
};

}  // namespace vcl
