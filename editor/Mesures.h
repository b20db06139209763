#pragma once

/** Sizes the window's layout gives, read by the layout, the curve view and the tools that draw the
    controls alone at the sizes the window shows them. In pixels at scale 1. */
namespace marelo::mesures
{
/** The mode selector, at the header's right end. */
inline constexpr int largeurMode = 200;

/** The band selector, at the band row's left end. */
inline constexpr int largeurBande = 206;

/** The curve view's inner margin, left and right of its plot and caption strip. */
inline constexpr int margeCourbe = 14;

/** The shapes button, in the curve view's top-right corner. */
inline constexpr int largeurMesFormes = 116, hauteurMesFormes = 24;

/** What separates the caption strip's text from the shapes button. */
inline constexpr int ecartMesFormes = 12;

/** What the side-chain meter's caption takes at the right end of the caption strip; the shapes
    button moves left by as much. */
inline constexpr int placeJauge = 56;
} // namespace marelo::mesures
