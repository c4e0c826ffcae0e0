#pragma once
// The feature layer's start-up: registers the entry points the game calls.

void RegisterFeatureGames();
