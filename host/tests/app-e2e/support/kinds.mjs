// The six kind choices as the kind choice screen shows them, with the value each stores, read
// from the page's model (page/model/kinds.ts) when a suite loads, so that its tests can be made
// one per kind.
import { pageModuleServer } from './page.mjs';

const server = await pageModuleServer();
const { kindLabels, pieceKinds } = await server.ssrLoadModule('/model/kinds.ts');
await server.close();

/** @type {Array<{ label: string, value: string }>} */
export const kinds = pieceKinds.map((value) => ({ label: kindLabels[value], value }));
