#pragma once

namespace vcl::meta {

// A font's average character width as the Windows fonts' own tables give it, the first
// definition of the OS/2 table's figure: the advances of a to z and the space, weighed per
// thousand by how often they occur. GDI stretches a font given a width by this figure.
// advance(c) gives the advance of character c.
template <typename Advance>
double WeightedAverageWidth(Advance&& advance) {
  static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                       56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
  double sum = 0;
  for (int i = 0; i < 27; ++i)
    sum += kWeights[i] * advance(i < 26 ? static_cast<char16_t>(u'a' + i) : u' ');
  return sum / 1000;
}

}  // namespace vcl::meta
