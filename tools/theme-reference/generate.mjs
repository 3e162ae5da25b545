// Writes tests/data/theme/tonal_spot_schemes.json: the expected tonal-spot colour scheme (standard
// contrast) of each seed colour below, light and dark, computed by the reference colour library.
// Run by hand (CI does not run npm):  npm install && node generate.mjs

import {writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Hct, MaterialDynamicColors, SchemeTonalSpot} from '@material/material-color-utilities';

// The accent colours and reading-theme accents of the application, then colours at the edges of
// the colour space (greys, black, white, the primaries, a yellow and a colour near the disliked
// dark yellow-greens).
const seeds = [
  0xFF006773, 0xFF1565C0, 0xFF3949AB, 0xFFBE185D, 0xFFB71C1C, 0xFFB7791F, 0xFF1B7A3C, 0xFF0F6B3D,
  0xFF4DB6AC, 0xFF80CBC4, 0xFFFFD166,
  0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF6B6B00,
  0xFFE91E63,
];

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground', 'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer',
  'surfaceContainerHigh', 'surfaceContainerHighest', 'inverseSurface', 'inverseOnSurface',
  'outline', 'outlineVariant', 'shadow', 'scrim', 'surfaceTint',
];

const hex = (argb) => '#' + (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');

const schemes = [];
const seedColors = [];
for (const seed of seeds) {
  const hct = Hct.fromInt(seed);
  seedColors.push({seed: hex(seed), hue: hct.hue, chroma: hct.chroma, tone: hct.tone});
  for (const dark of [false, true]) {
    const scheme = new SchemeTonalSpot(Hct.fromInt(seed), dark, 0.0);
    const colors = {};
    for (const role of roles) colors[role] = hex(MaterialDynamicColors[role].getArgb(scheme));
    schemes.push({seed: hex(seed), brightness: dark ? 'dark' : 'light', colors});
  }
}

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, '..', '..', 'tests', 'data', 'theme', 'tonal_spot_schemes.json');
// One seed or scheme per line, so that a change of the reference shows as a readable diff.
const lines = (items) => items.map((item) => '  ' + JSON.stringify(item)).join(',\n');
writeFileSync(out, `{
 "source": "@material/material-color-utilities 0.3.0, SchemeTonalSpot, contrast level 0",
 "roles": ${JSON.stringify(roles)},
 "seeds": [
${lines(seedColors)}
 ],
 "schemes": [
${lines(schemes)}
 ]
}
`);
console.log(`wrote ${schemes.length} schemes to ${out}`);
