// Placeholder translation unit until the engine's classes land.
namespace marelo
{
int versionMoteur()
{
    return 1;
}
} // namespace marelo
