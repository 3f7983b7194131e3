# pellan_altimeter: the multifunction altimeter's records and art recipe.
gauge_module(pellan_altimeter RECORDS altimeter_gauge.cpp ART altimeter_art.cpp)
