#pragma once

#include "content/city/CityLayout.h"
#include "content/city/CityLook.h"
#include "content/traffic/TrafficNetwork.h"

namespace engine {
class SceneObject;
}

namespace content {

// What BuildTrafficSignals placed.
struct TrafficSignalCounts {
    int junctionLights = 0;  // TrafficLight poles, one per approach of a signalised junction
    int signals = 0;         // stand-alone SignalScript signals at zebra crossings
};

// Places the signals under `signalsRoot` (the city's "Signals", which the ride switches on):
// a junction light (pole, three lamps, a stop-line bar shown on red) at every approach of the
// network's signalised junctions, showing its stop-line node; and at some zebra crossings of
// the others a stand-alone signal whose crossing trigger (active only on red) warns or fines
// the player entering the junction past it.
TrafficSignalCounts BuildTrafficSignals(engine::SceneObject& signalsRoot, const TrafficNetworkObjects& network,
                                        const CityLayout& layout, CityLook look);

}  // namespace content
