#pragma once

#include "content/city/CityBuilder.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

namespace citytest {

// A runtime with the shared city layout built and loaded as a scene of its own.
class TestCityFixture : public testsupport::RuntimeFixture {
protected:
    // Builds the city in `look` and keeps what the builder returned in `city`.
    void LoadCity(content::CityLook look = content::CityLook::Day) {
        Rt().scenes.Register({.name = "TestCity", .buildIndex = 50, .build = [this, look](engine::Scene&) {
                                  city = content::BuildCity(content::SharedCityLayout(), look);
                              }});
        Rt().scenes.LoadNow("TestCity");
    }

    content::CityObjects city;
};

}  // namespace citytest
