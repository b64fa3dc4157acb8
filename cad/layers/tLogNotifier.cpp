#include "cad/layers/tLogNotifier.h"

tLogNotifier::tLogNotifier() : contexts_(new std::intptr_t[kMaxListeners]()), callbacks_(new Callback[kMaxListeners]()) {}

tLogNotifier::~tLogNotifier()
{
    delete[] contexts_;
    delete[] callbacks_;
}

tLogNotifier& tLogNotifier::Subscribe(std::intptr_t context, Callback callback)
{
    if (count_ < kMaxListeners) {
        contexts_[count_] = context;
        callbacks_[count_] = callback;
        ++count_;
    }
    return *this;
}

void tLogNotifier::Unsubscribe(std::intptr_t context, Callback callback)
{
    for (std::uint32_t i = 0; i < count_; ++i)
        if (contexts_[i] == context && callbacks_[i] == callback) {
            for (std::uint32_t j = i + 1; j < count_; ++j) {
                contexts_[j - 1] = contexts_[j];
                callbacks_[j - 1] = callbacks_[j];
            }
            --count_;
            return;
        }
}

bool tLogNotifier::IsSubscribed(std::intptr_t context, Callback callback) const
{
    for (std::uint32_t i = 0; i < count_; ++i)
        if (contexts_[i] == context && callbacks_[i] == callback)
            return true;
    return false;
}

void tLogNotifier::Notify(tLogMessage message) const
{
    for (std::uint32_t i = 0; i < count_; ++i)
        if (callbacks_[i])
            callbacks_[i](contexts_[i], message);
}
