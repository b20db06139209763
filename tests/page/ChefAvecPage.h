#pragma once

// What the page's HTTP tests share: a leader on the test's own ports with its page on a free port,
// given a known token for the scripts' requests.

#include "Aides.h"
#include "PageChef.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>

namespace essais
{
/** The scripts' token of every page test's leader. */
inline const std::string jetonEssai = "00112233445566778899aabbccddeeff";

struct ChefAvecPage : ::testing::Test
{
    std::ostringstream sortie, erreurs;
    marelo::chef::ProgrammeChef programme{ sortie, erreurs };
    std::unique_ptr<marelo::chef::PageChef> page;
    int port = 0;

    void SetUp() override
    {
        std::signal (SIGPIPE, SIG_IGN); // a client that hangs up must not end the program
        portsDuTest();
        ASSERT_TRUE (programme.ecouter());
        page = std::make_unique<marelo::chef::PageChef> (programme, jetonEssai);
        ASSERT_TRUE (page->demarrer (0));
        port = page->getServeur().getPort();
    }
};
} // namespace essais
