// Makes one chosen allocation on this thread fail, as if memory had run out.
#pragma once

#include <cstddef>

// Arms the failure: the `nth` allocation of at least `minimumSize` bytes made from now on by the
// calling thread throws std::bad_alloc. Disarmed when it has fired or by DisarmAllocationFailure.
void FailAllocation(int nth, std::size_t minimumSize);
void DisarmAllocationFailure();
bool AllocationFailureFired();
