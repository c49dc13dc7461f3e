/*
 * Holds the store addresses, names, phrases and mission data as constants for the whole program.
 * The addresses are put together from macros that the build can set; the rest is fixed here.
 */
#include "game/ride/GameConstants.h"

// Store addresses are settings of the build; these are the defaults.
#ifndef PEDICAB_PACKAGE_NAME
#define PEDICAB_PACKAGE_NAME "com.pedicab.citytaxi"
#endif
#ifndef PEDICAB_MORE_APPS_URL
#define PEDICAB_MORE_APPS_URL "https://play.google.com/store/apps/developer?id=Pedicab+Games"
#endif
#ifndef PEDICAB_STORE_PAGE_PREFIX
// PromoAddresses.cpp has the same default, so change both together, or the rating page and the
// promoted games' pages will differ when the build sets no prefix.
#define PEDICAB_STORE_PAGE_PREFIX "https://play.google.com/store/apps/details?id="
#endif

namespace game {

const std::string GameConstants::_PackageName = PEDICAB_PACKAGE_NAME;
const std::string GameConstants::_MoreApps = PEDICAB_MORE_APPS_URL;
// Two literals cannot be joined with +, so the prefix is made a string first.
const std::string GameConstants::_RateUs = std::string(PEDICAB_STORE_PAGE_PREFIX) + PEDICAB_PACKAGE_NAME;

// The header fixes the array sizes: an extra entry does not compile, and a missing one leaves an
// empty string at the end.
const std::array<std::string, 8> GameConstants::maleNames{"Arjun", "Tomas", "Kofi", "Mateo",
                                                          "Hiro",  "Liam",  "Omar", "Pavel"};
const std::array<std::string, 7> GameConstants::femaleNames{"Amara", "Sofia", "Mei", "Leila",
                                                            "Nora",  "Ines",  "Priya"};
const std::array<std::string, 6> GameConstants::placesNames{
    "DownTown Street No# 4", "Bank Square Street 2",    "Neo Street",
    "Amanah Mall Street",    "New Outer Park Street 4", "Uptown Alley"};
const std::array<std::string, 6> GameConstants::completeTour{
    "ThankYou! Mate. That was an awesome trip.", "Wow! You are an amazing Driver in Town.",
    "Awesome! Thankyou for the tour.",           "That was a nice drive.",
    "Mate! That was a very good tour.",          "Mate! Thanks for the Ride"};
// Goes with missionsObjective by position, entry 0 for mission 1: mission 4 has 380 seconds for 3
// customers.
const std::array<float, 5> GameConstants::missionsTime{160.0f, 160.0f, 200.0f, 380.0f, 320.0f};
const std::array<std::string, 5> GameConstants::missionsObjective{
    "Hey! Pick and Drop a Customer waiting. Hurry Up!", "Today's Misson! Pick and Drop 2 Customers.",
    "Today's Misson! Pick and Drop 2 Customers.", "Give Pick and Drop to 3 Customers.",
    "Final Mission! Provide Pick n Drop to 4 Customers. Thankyou."};
const std::array<std::string, 3> GameConstants::drivingtestObjective{
    "Beginner TEST! Drive Carefully without Colliding anywhere.",
    "Advance TEST!Drive Carefully without Colliding anywhere.", "Pro TEST!Drive Carefully without Colliding anywhere."};

}  // namespace game
