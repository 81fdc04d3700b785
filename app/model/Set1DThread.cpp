/*
 * Highlights pixels by looking up one channel's value among 256 flags. setSelection stores the
 * flags and the channel, and run picks the matching visitChannel, which passes the per-pixel test
 * to visit.
 */
#include "model/Set1DThread.h"

#include <array>

Set1DThread::Set1DThread() : set_(256, false) {}

Set1DThread::~Set1DThread()
{
    // The thread must end here, before set_ and the run override of this class are gone.
    stop();
}

void Set1DThread::setSelection(const std::vector<bool>& set, Ot::colour::channel channel)
{
    set_.assign(256, false);
    for (size_t i = 0; i < set.size() && i < 256; ++i)
        set_[i] = set[i];
    channel_ = channel;
}

template <int Channel>
void Set1DThread::visitChannel()
{
    // vector<bool> packs its flags into bits; a plain array makes each lookup a simple load.
    std::array<bool, 256> flags;
    for (int i = 0; i < 256; ++i)
        flags[size_t(i)] = set_[size_t(i)];
    visit([&flags](unsigned rgb) { return flags[size_t(Ot::colour::channelValue(rgb, Channel))]; });
}

void Set1DThread::run()
{
    guarded([this] {
        switch (channel_) {
        case Ot::colour::hue: visitChannel<Ot::colour::hue>(); break;
        case Ot::colour::lightness: visitChannel<Ot::colour::lightness>(); break;
        case Ot::colour::saturation: visitChannel<Ot::colour::saturation>(); break;
        case Ot::colour::red: visitChannel<Ot::colour::red>(); break;
        case Ot::colour::green: visitChannel<Ot::colour::green>(); break;
        case Ot::colour::blue: visitChannel<Ot::colour::blue>(); break;
        default: break;  // no value to select by: the overlay stays as it is
        }
    });
}
