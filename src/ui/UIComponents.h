#pragma once
// Registers the component kinds of the interface (the view manager and the
// toolkit's panel), so scenes and templates can name them, and every view
// kind with the view manager (UIManager::RegisterView<T>).
void RegisterUIComponents();
