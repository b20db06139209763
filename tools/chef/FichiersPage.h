#pragma once

#include <string_view>

namespace marelo::chef
{
/** A file of the page, embedded in the program at build time ("index.html", "page.js", "page.css",
   "refus.html", and the mark's outlines "Marque.txt"); empty for any other name. */
std::string_view fichierPage (std::string_view nom);
} // namespace marelo::chef
