#pragma once

namespace lapline {

// Implemented by components of a pooled object that must re-arm when their copy is reused.
// Both calls reach every listener of the copy's subtree, active or not.
class PooledObjectListener {
public:
    virtual ~PooledObjectListener() = default;
    // The copy was given back to its pool.
    virtual void OnRelease() = 0;
    // The copy was handed out (again).
    virtual void OnReset() = 0;
};

}  // namespace lapline
