#pragma once

// The built bundles the host tests run on, one per format, and each format's name in the tests' names.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace marelo::essais
{
inline const char* const bundles[] = { MARELO_VST3, MARELO_LV2 };

/** A bundle's format as a test name: "vst3", "lv2". */
inline std::string nomDuFormat (const char* bundle)
{
    return juce::File (bundle).getFileExtension().substring (1).toStdString();
}

/** The name of a test parameterised by bundle. */
inline std::string nomDuCas (const ::testing::TestParamInfo<const char*>& cas)
{
    return nomDuFormat (cas.param);
}
} // namespace marelo::essais
