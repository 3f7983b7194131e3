# Korvo_Drift: the ground speed and drift module's estimator, records and art recipe.
gauge_module(Korvo_Drift RECORDS drift_gauge.cpp estimator.cpp ART drift_art.cpp)
