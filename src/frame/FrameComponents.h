#pragma once
// Registers the component kinds of the game frame, so scenes and templates
// can name them.
void RegisterFrameComponents();
