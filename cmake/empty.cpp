// Placeholder so that a folder without sources still forms a library.
namespace arena_empty_translation_unit {}
