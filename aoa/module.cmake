# Zarek_AOA: the angle-of-attack module's records and its art recipe.
gauge_module(Zarek_AOA RECORDS aoa_gauge.cpp ART aoa_art.cpp)
