#pragma once
// Routes Recast and Detour allocations through counting wrappers. Must run before the first allocation of
// either library; every owner of their objects calls it in its constructor.
namespace sky::nav_detail {

void EnsureNavAllocators();

}  // namespace sky::nav_detail
