# The picture of a plain PPM (P3) on standard input as an SVG of one path per colour: the most
# frequent colour fills the square, and each run of another colour in a row is a rectangle of
# its colour's path, as tall as the rows below that have the same run. Used by make-icon.sh.
{ for (i = 1; i <= NF; i++) { if ($i ~ /^#/) break; v[n++] = $i } }
END {
    w = v[1]; h = v[2]; k = 4
    for (y = 0; y < h; y++)
        for (x = 0; x < w; x++) {
            c[y, x] = sprintf("#%02x%02x%02x", v[k], v[k + 1], v[k + 2]); k += 3
            count[c[y, x]]++
        }
    for (col in count) if (count[col] > most || (count[col] == most && col < back)) { most = count[col]; back = col }
    for (y = 0; y < h; y++)
        for (x = 0; x < w; x = e) {
            for (e = x + 1; e < w && c[y, e] == c[y, x]; e++) ;
            if (c[y, x] == back || done[y, x]) continue
            # The same run in the rows below: the same colour from x to e, bounded alike.
            for (b = y + 1; b < h; b++) {
                if (done[b, x] || c[b, x] != c[y, x] || (x > 0 && c[b, x - 1] == c[y, x]) ||
                    (e < w && c[b, e] == c[y, x])) break
                for (i = x + 1; i < e && c[b, i] == c[y, x]; i++) ;
                if (i < e) break
                done[b, x] = 1
            }
            d[c[y, x]] = d[c[y, x]] sprintf("M%d %dh%dv%dh-%dz", x, y, e - x, b - y, e - x)
        }
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n", w, h
    printf "<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", w, h, back
    for (col in d) order[++m] = col
    # The colours in a fixed order, so that every run writes the same file.
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (order[j] < order[i]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= m; i++) printf "<path fill=\"%s\" d=\"%s\"/>\n", order[i], d[order[i]]
    print "</svg>"
}
