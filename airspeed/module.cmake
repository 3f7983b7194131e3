# pellan_airspeed: the airspeed, Mach and g meter's records and art recipe.
gauge_module(pellan_airspeed RECORDS airspeed_gauge.cpp ART airspeed_art.cpp)
