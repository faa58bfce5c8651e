// The five outline icons of the page: 24 × 24, stroke 2, round caps and joins, current text colour.
export { Check, ChevronDown, ChevronLeft, Grip, Lightbulb } from 'lucide-react';
