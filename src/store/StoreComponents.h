#pragma once
// Registers the store's component kinds and its views (mall, lottery,
// sign-in, reward boxes, achievements) with the view manager, one
// UIManager::RegisterView<T> line per view.
void RegisterStoreComponents();
