/*
 * Declares the one call that registers the advert and sharing components.
 */
#pragma once
void RegisterAdsTypes();
