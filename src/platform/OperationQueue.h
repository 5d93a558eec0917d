#pragma once
// The operator's operations, one after another. An operation that must wait
// for something (a chime to end, the reset's pause) holds the queue; what is
// asked for meanwhile runs, in order, once every hold is released.

#include <deque>
#include <functional>
#include <memory>

namespace platform {

class OperationQueue {
public:
    OperationQueue();
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Runs op now when nothing holds the queue or waits in it, else after
    // what waits.
    void run(std::function<void()> op);
    // Holds the queue until the call returned is made; later calls of it, and
    // calls after the queue has gone, do nothing.
    std::function<void()> hold();
    bool held() const;
    // Operations asked for and not yet run.
    int waiting() const;

private:
    struct State;
    static void drain(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

} // namespace platform
