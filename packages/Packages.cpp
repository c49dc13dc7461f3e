// The packages library is built even before any package lives in it.
namespace packages {
int LibraryVersion() { return 1; }
}  // namespace packages
