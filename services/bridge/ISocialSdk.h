#pragma once

namespace lapline {

// What the game needs of the social SDK: its initialisation, without callbacks.
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual void Init() = 0;
};

}  // namespace lapline
