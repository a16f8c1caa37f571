#pragma once
// Registers the component kinds of the interface (the view manager and the
// toolkit's panel), so scenes and templates can name them.
void RegisterUIComponents();
