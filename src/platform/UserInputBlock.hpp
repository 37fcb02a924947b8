#pragma once

#include <QObject>

namespace lumidrop {

// While it exists, no user input and no close request reaches any window of the application:
// they are dropped, not kept for later. A modal window gives the same to the windows it blocks;
// this serves a wait that has no window to show yet.
class UserInputBlock : public QObject {
public:
    UserInputBlock();
    ~UserInputBlock() override;
    UserInputBlock(const UserInputBlock&) = delete;
    UserInputBlock& operator=(const UserInputBlock&) = delete;

    // Whether any block exists right now.
    static bool active() { return active_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static inline int active_ = 0;
};

} // namespace lumidrop
