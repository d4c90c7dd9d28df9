// Keeps the support library non-empty whatever else it holds.
namespace testsupport {
int linked = 1;
}
