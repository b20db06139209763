#pragma once

#include <atomic>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace marelo::chef
{
/** Lines typed by the user, read on a thread of their own (a read cannot be interrupted portably)
    and collected by the message thread. */
class EntreeLignes
{
public:
    EntreeLignes()
    {
        std::thread (
            [this]
            {
                std::string ligne;
                while (std::getline (std::cin, ligne))
                {
                    const std::lock_guard<std::mutex> garde (verrou);
                    lignes.push_back (ligne);
                }
                finie = true;
            })
            .detach();
    }

    bool prendre (std::string& ligne)
    {
        const std::lock_guard<std::mutex> garde (verrou);
        if (lignes.empty())
            return false;
        ligne = lignes.front();
        lignes.pop_front();
        return true;
    }

    // Only lines already taken count: the end is seen once the queue is empty.
    bool estFinie()
    {
        const std::lock_guard<std::mutex> garde (verrou);
        return finie && lignes.empty();
    }

private:
    std::mutex verrou;
    std::deque<std::string> lignes;
    std::atomic<bool> finie{ false };
};
} // namespace marelo::chef
