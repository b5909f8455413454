// Keeps the support library non-empty while the shared helpers are header-only.
namespace orvtemporalxmp::test {
int SupportAnchor() {
    return 0;
}
} // namespace orvtemporalxmp::test
