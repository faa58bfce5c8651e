import type { Config } from 'tailwindcss';
import animate from 'tailwindcss-animate';
import vocabulary from './page/shell/theme/vocabulary.json';

// Colour tokens hold bare HSL components so that a class can add an opacity (bg-primary/90).
const token = (name: string) => `hsl(var(--${name}) / <alpha-value>)`;

export default {
  content: {
    relative: true,
    // Everything under page/, the model included: the catalogues name their colour classes as data.
    files: ['./page/**/*.{html,ts,tsx}', '!./page/**/*.test.{ts,tsx}'],
  },
  // The page's whole vocabulary is generated even before a screen names it.
  safelist: vocabulary.classes,
  theme: {
    screens: {
      sm: '640px',
      '2xl': '1536px',
    },
    extend: {
      colors: {
        border: token('border'),
        input: token('input'),
        ring: token('ring'),
        background: token('background'),
        foreground: token('foreground'),
        primary: { DEFAULT: token('primary'), foreground: token('primary-foreground') },
        secondary: { DEFAULT: token('secondary'), foreground: token('secondary-foreground') },
        destructive: { DEFAULT: token('destructive'), foreground: token('destructive-foreground') },
        muted: { DEFAULT: token('muted'), foreground: token('muted-foreground') },
        accent: { DEFAULT: token('accent'), foreground: token('accent-foreground') },
        popover: { DEFAULT: token('popover'), foreground: token('popover-foreground') },
        card: { DEFAULT: token('card'), foreground: token('card-foreground') },
      },
      borderRadius: {
        lg: 'var(--radius)',
        md: 'calc(var(--radius) - 2px)',
        sm: 'calc(var(--radius) - 4px)',
      },
      keyframes: {
        shake: {
          '0%, 100%': { transform: 'translate3d(0, 0, 0)' },
          '10%, 90%': { transform: 'translate3d(-1px, 0, 0)' },
          '20%, 80%': { transform: 'translate3d(2px, 0, 0)' },
          '30%, 50%, 70%': { transform: 'translate3d(-4px, 0, 0)' },
          '40%, 60%': { transform: 'translate3d(4px, 0, 0)' },
        },
      },
      animation: {
        shake: 'shake 1s cubic-bezier(.36, .07, .19, .97) both',
      },
    },
  },
  plugins: [animate],
} satisfies Config;
