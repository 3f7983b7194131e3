#!/bin/sh
# Writes the preview: every gauge of every module by day and by night, every layout as a whole
# panel, an animation of the demo flight, the calibration contact sheets, and index.html.
# preview.sh BENCH MODULE_DIR LAYOUT_DIR OUT_DIR FRAME_DIR
set -eu
# The numbers worked out here and handed to the bench are written with a decimal point.
export LC_ALL=C
bench=$1 modules=$2 layouts=$3 out=$4 frames=$5
snapshot_s=120           # into the demo flight: in the turn through north, lights on
animate_fps=4            # pictures a simulated second ...
play_fps=16              # ... shown at four times the flight's speed
animation_width_px=960   # wider panels are scaled down for the animation
zoom=4                   # the gauges at their nominal widths are shown magnified this much too

rm -rf "$out" "$frames"
mkdir -p "$out/gauges" "$out/panels" "$out/sheets" "$frames"

html_escape() { printf '%s' "$1" | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }
file_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9.-' '_'; }

index="$out/index.html"
cat >"$index" <<'HTML'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Gauge preview</title>
<style>
body { background: #151618; color: #e6e4dc; font: 15px/1.4 sans-serif; margin: 2em; }
h1, h2, h3 { font-weight: 600; } h2 { border-bottom: 1px solid #444; padding-bottom: .2em; margin-top: 2em; }
figure { display: inline-block; margin: 0 1.5em 1.5em 0; vertical-align: top; }
figcaption { color: #a8a69e; font-size: 13px; } img { max-width: 100%; }
img.zoom { image-rendering: pixelated; }
pre { background: #1e2022; padding: .8em; overflow-x: auto; font-size: 13px; }
</style></head><body>
<h1>Gauge preview</h1>
<p>Drawn by the bench from the built modules, following its demo flight.</p>
HTML

echo "preview: panels"
printf '<h2>Panels</h2>\n' >>"$index"
animated=""
for layout in "$layouts"/*.layout; do
    [ -e "$layout" ] || continue
    name=$(basename "$layout" .layout)
    "$bench" render "$layout" --modules "$modules" --at "$snapshot_s" -o "$out/panels/$name-day.png" >/dev/null
    "$bench" render "$layout" --modules "$modules" --at "$snapshot_s" --night -o "$out/panels/$name-night.png" >/dev/null
    "$bench" render "$layout" --modules "$modules" --at "$snapshot_s" --mouse -o "$out/panels/$name-mouse.png" >/dev/null
    printf '<h3>%s</h3>\n' "$(html_escape "$name")" >>"$index"
    for view in day night mouse; do
        printf '<figure><img src="panels/%s-%s.png" alt="%s by %s"><figcaption>%s, %s s into the flight</figcaption></figure>\n' \
            "$name" "$view" "$name" "$view" "$( [ $view = mouse ] && echo "mouse areas" || echo "$view")" "$snapshot_s" >>"$index"
    done
    # The whole aircraft's panel flies the demo flight; without one, every layout does.
    if [ "$name" = panel ] || [ ! -e "$layouts/panel.layout" ]; then
        animated="$animated $name"
    fi
done

echo "preview: demo flight"
printf '<h2>The demo flight</h2>\n' >>"$index"
for name in $animated; do
    width_px=$(awk '$1 == "panel" { print $2; exit }' "$layouts/$name.layout")
    scale=$(awk -v w="$width_px" -v most="$animation_width_px" 'BEGIN { print (w > most ? most / w : 1) }')
    # Its progress, a line for every 80 pictures, is shown only if it fails.
    "$bench" render "$layouts/$name.layout" --modules "$modules" --frames "$animate_fps" --scale "$scale" \
        -o "$frames/$name" >/dev/null 2>"$frames/$name.log" || { cat "$frames/$name.log" >&2; exit 1; }
    sh "$(dirname "$0")/animate.sh" "$frames/$name" "$play_fps" "$out/panels/$name-flight.webp"
    printf '<figure><img src="panels/%s-flight.webp" alt="%s following the demo flight"><figcaption>%s following the demo flight at four times its speed</figcaption></figure>\n' \
        "$name" "$name" "$(html_escape "$name")" >>"$index"
done
printf '<details><summary>The demo flight (bench demo-flight)</summary><pre>%s</pre></details>\n' \
    "$(html_escape "$("$bench" demo-flight)")" >>"$index"

echo "preview: gauges and contact sheets"
printf '<h2>Gauges by day and by night</h2>\n<p>Each gauge alone, %s s into the demo flight: at the size of its pictures, and at the nominal width its header gives (what a panel author who places it at that width shows), there 1:1 and magnified %s times, pixel for pixel. By night its panel is powered with the panel lights on (alone, a gauge does not see the switches that would turn them on).</p>\n' "$snapshot_s" "$zoom" >>"$index"
# The demo flight with the master power (token 364), the panel lights (10) and the attitude
# indicator's light (773) on from the start.
lit_flight="$frames/lit.flight"
"$bench" demo-flight >"$lit_flight"
printf 'at 0 set 364 1\nat 0 set 10 1\nat 0 set 773 1\n' >>"$lit_flight"
for module in "$modules"/*.so; do
    [ -e "$module" ] || continue
    stem=$(basename "$module" .so)
    printf '<h3>%s</h3>\n' "$(html_escape "$stem")" >>"$index"
    # One line a gauge: its nominal width (the drawn width where the header gives none), a tab, its name.
    "$bench" list "$module" |
        sed -n 's/^"\(.*\)"  version [^ ]*  \([0-9]*\)x[0-9]*  nominal width \([0-9]*\)$/\3 \2	\1/p' |
        awk -F '\t' '{ split($1, w, " "); print (w[1] > 0 ? w[1] : w[2]) "\t" $2 }' >"$frames/$stem.gauges"
    while IFS="$(printf '\t')" read -r nominal_px gauge; do
        file="${stem}_$(file_name "$gauge")"
        for view in day night; do
            night=$( [ $view = night ] && echo "--night --flight $lit_flight" || true )
            "$bench" render "$module" --gauge "$gauge" --at "$snapshot_s" $night -o "$out/gauges/$file-$view.png" >/dev/null
            "$bench" render "$module" --gauge "$gauge" --width "$nominal_px" --at "$snapshot_s" $night \
                -o "$out/gauges/$file-$view-nominal.png" >/dev/null
        done
        printf '<div>' >>"$index"
        for view in day night; do
            printf '<figure><img src="gauges/%s-%s.png" alt="%s by %s"><figcaption>&quot;%s&quot;, %s</figcaption></figure>\n' \
                "$file" "$view" "$(html_escape "$gauge")" "$view" "$(html_escape "$gauge")" "$view" >>"$index"
        done
        for view in day night; do
            printf '<figure><img src="gauges/%s-%s-nominal.png" alt="%s by %s at %s px"> <img class="zoom" width="%s" src="gauges/%s-%s-nominal.png" alt="the same, magnified"><figcaption>%s at its nominal width, %s px: 1:1 and &times;%s</figcaption></figure>\n' \
                "$file" "$view" "$(html_escape "$gauge")" "$view" "$nominal_px" "$((zoom * nominal_px))" "$file" "$view" \
                "$view" "$nominal_px" "$zoom" >>"$index"
        done
        printf '</div>\n' >>"$index"
    done <"$frames/$stem.gauges"
done

printf '<h2>Calibration contact sheets</h2>\n<p>Each needle at every calibration value and half way between, each tape at its ends and three inner values; the pointer&apos;s tip in cyan, the table point in magenta. The table gives the distance from each table point to the pointer&apos;s axis as drawn.</p>\n' >>"$index"
for module in "$modules"/*.so; do
    [ -e "$module" ] || continue
    stem=$(basename "$module" .so)
    "$bench" sheet "$module" -o "$out/sheets/$stem" >"$frames/$stem.sheet"
    for sheet in "$out/sheets/$stem"/*.png; do
        [ -e "$sheet" ] || continue
        printf '<figure><img src="sheets/%s/%s" alt="contact sheet"></figure>\n' "$stem" "$(basename "$sheet")" >>"$index"
    done
    printf '<pre>%s</pre>\n' "$(html_escape "$(grep -v '^sheet: ' "$frames/$stem.sheet")")" >>"$index"
done

printf '</body></html>\n' >>"$index"
echo "preview: $index"
