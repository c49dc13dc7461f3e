#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: mono float samples at a fixed rate. Immutable once made,
// so one clip is shared by every source that plays it.
class AudioClip {
public:
    // A clip of `samples` at `sampleRate` samples per second (above zero).
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100);

    const std::string& Name() const { return name_; }
    const std::vector<float>& Samples() const { return samples_; }
    int SampleRate() const { return sampleRate_; }
    std::size_t SampleCount() const { return samples_.size(); }
    // Length in seconds.
    double Length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

// A shared clip; an empty pointer is a missing clip, which plays nothing.
using ClipRef = std::shared_ptr<const AudioClip>;

// A shared clip made from its parts.
ClipRef MakeClip(std::string name, std::vector<float> samples, int sampleRate = 44100);

}  // namespace engine
