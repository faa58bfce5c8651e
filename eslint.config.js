// ESLint for the page (TypeScript), the browser suites, the program suites and the shell's page
// script. `npm run lint` runs it with the type checks; CTest runs that as lint-page.
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const testFiles = ['page/**/*.test.{ts,tsx}', 'page/**/testing/**', 'page/test-setup.ts'];

// The page's layers import only downwards: app → screens → export and shell → model. A screen
// reaches another screen only through its index. From outside a folder that has an index.ts,
// that file is the way in.
const layerZones = [
  { target: './page/!(app)/**', from: './page/app', message: 'Only app/ imports app/.' },
  {
    target: ['./page/export/**', './page/shell/**', './page/model/**'],
    from: './page/screens',
    message: 'The screens sit above export/, shell/ and model/.',
  },
  { target: './page/model/**', from: ['./page/export', './page/shell'], message: 'model/ imports no other layer.' },
  { target: './page/shell/**', from: './page/export', message: 'shell/ does not import export/.' },
  ...['model', 'export', 'shell'].map((layer) => ({
    target: `./page/!(${layer})/**`,
    from: `./page/${layer}`,
    // The entry takes the theme's stylesheet itself.
    except: layer === 'shell' ? ['./index.ts', './theme/theme.css'] : ['./index.ts'],
    message: `Import ${layer}/ through its index.`,
  })),
  ...['home', 'leads', 'reorder', 'script'].map((screen) => ({
    target: `./page/!(screens)/**`,
    from: `./page/screens/${screen}`,
    except: ['./index.ts'],
    message: `Import screens/${screen}/ through its index.`,
  })),
  ...['home', 'leads', 'reorder', 'script'].map((screen) => ({
    target: `./page/screens/!(${screen})/**`,
    from: `./page/screens/${screen}`,
    except: ['./index.ts'],
    message: `Import screens/${screen}/ through its index.`,
  })),
];

export default tseslint.config(
  { ignores: ['dist/', 'build/', 'node_modules/', '.tools/', 'bench/', 'packaging/'] },
  js.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    extends: [tseslint.configs.recommended],
  },
  {
    files: ['page/**/*.{ts,tsx}', '*.config.ts'],
    languageOptions: { globals: globals.browser },
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    settings: {
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })],
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      'import-x/no-unresolved': 'error',
      'import-x/no-duplicates': 'error',
      'import-x/no-cycle': 'error',
      'import-x/no-self-import': 'error',
      'import-x/no-useless-path-segments': 'error',
      // `typeof import('./module')` stays allowed: it types a module loaded later, on purpose.
      '@typescript-eslint/consistent-type-imports': [
        'error',
        { fixStyle: 'inline-type-imports', disallowTypeAnnotations: false },
      ],
    },
  },
  {
    files: ['page/**/*.{ts,tsx}'],
    ignores: testFiles,
    rules: { 'import-x/no-restricted-paths': ['error', { zones: layerZones }] },
  },
  {
    // Suites run by node's test runner; page.evaluate and executeScript bodies run in the browser.
    files: ['page/e2e/**/*.mjs', 'host/tests/app-e2e/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ['*.config.{js,ts}'],
    languageOptions: { globals: globals.node },
  },
  {
    // A page the shell's tests load into a web view.
    files: ['host/tests/shell/pages/**/*.js'],
    languageOptions: { globals: globals.browser },
  },
  {
    // Installed by the shell as the body of one function expression, which the shell calls.
    files: ['host/src/shell/**/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
    // They keep to ES5 forms, where a catch names its error whether it reads it or not.
    rules: { 'no-unused-expressions': 'off', 'no-unused-vars': ['error', { caughtErrors: 'none' }] },
  },
);
