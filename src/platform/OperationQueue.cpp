/*
 * Runs operations at once or stores them while holds are out; releasing the last hold drains them,
 * through a State that release calls reference only weakly, so they may outlive the queue.
 */
#include "platform/OperationQueue.h"

namespace platform {

struct OperationQueue::State {
    int holds = 0;
    std::deque<std::function<void()>> waiting;
};

OperationQueue::OperationQueue() : m_state(std::make_shared<State>()) {}

OperationQueue::~OperationQueue() = default;

void OperationQueue::run(std::function<void()> op) {
    // Operations can still wait with no hold out, while drain runs one: what that one asks for
    // joins behind them.
    if (m_state->holds > 0 || !m_state->waiting.empty()) {
        m_state->waiting.push_back(std::move(op));
        return;
    }
    if (op) {
        op();
    }
}

std::function<void()> OperationQueue::hold() {
    ++m_state->holds;
    // Copies of the call share whether it was made.
    return [weak = std::weak_ptr<State>(m_state), released = std::make_shared<bool>(false)] {
        const std::shared_ptr<State> state = weak.lock();
        if (*released || !state) {
            return;
        }
        *released = true;
        --state->holds;
        drain(state);
    };
}

void OperationQueue::drain(const std::shared_ptr<State>& state) {
    // Checked again each round, since an operation may hold the queue; the rest then wait for that
    // release.
    while (state->holds == 0 && !state->waiting.empty()) {
        std::function<void()> op = std::move(state->waiting.front());
        // Removed before it runs, so a nested drain cannot run it twice.
        state->waiting.pop_front();
        if (op) {
            op();
        }
    }
}

bool OperationQueue::held() const {
    return m_state->holds > 0;
}

int OperationQueue::waiting() const {
    return int(m_state->waiting.size());
}

} // namespace platform
