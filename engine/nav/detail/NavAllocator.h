#pragma once
// Routes Recast and Detour allocations through counting wrappers. Must run before the first allocation of
// either library; every owner of their objects calls it in its constructor.
namespace sky::detail {

void EnsureNavAllocators();

}  // namespace sky::detail
