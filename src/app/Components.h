#pragma once
// Every component kind that scenes and templates can name: the runtime's
// parts and each game folder register theirs here.
void RegisterAllComponents();
