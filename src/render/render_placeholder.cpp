// The window front end lands here.
namespace render {}
